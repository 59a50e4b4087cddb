-- A stack machine written in Lua: a program of two cells an instruction (opcode, operand) held in an
-- object's array `code`, run by a function with a chain of tests on the opcode. The program sums
-- i * i mod 7 for i below a bound, taking one off for every i that 3 divides; run for three bounds.
local self = {code = {}, mem = {}, codelen = 0}

local function emit(self, op, arg)
  self.code[self.codelen] = op
  self.code[self.codelen + 1] = arg
  self.codelen = self.codelen + 2
end

local function run(self, entry)
  local pc, sp, stack, steps = entry, 0, {[0] = 0}, 0
  while true do
    local op = self.code[pc]
    local arg = self.code[pc + 1]
    pc = pc + 2
    steps = steps + 1
    if op == 0 then -- halt
      return steps
    elseif op == 1 then -- push a constant
      stack[sp] = arg
      sp = sp + 1
    elseif op == 2 then -- load
      stack[sp] = self.mem[arg]
      sp = sp + 1
    elseif op == 3 then -- store
      sp = sp - 1
      self.mem[arg] = stack[sp]
    elseif op == 4 then -- add
      sp = sp - 1
      stack[sp - 1] = stack[sp - 1] + stack[sp]
    elseif op == 5 then -- subtract
      sp = sp - 1
      stack[sp - 1] = stack[sp - 1] - stack[sp]
    elseif op == 6 then -- multiply
      sp = sp - 1
      stack[sp - 1] = stack[sp - 1] * stack[sp]
    elseif op == 7 then -- remainder
      sp = sp - 1
      stack[sp - 1] = stack[sp - 1] % stack[sp]
    elseif op == 8 then -- less than
      sp = sp - 1
      stack[sp - 1] = stack[sp - 1] < stack[sp] and 1 or 0
    elseif op == 9 then -- jump if zero
      sp = sp - 1
      if stack[sp] == 0 then pc = arg end
    elseif op == 10 then -- jump
      pc = arg
    elseif op == 11 then -- duplicate
      stack[sp] = stack[sp - 1]
      sp = sp + 1
    elseif op == 12 then -- equal
      sp = sp - 1
      stack[sp - 1] = stack[sp - 1] == stack[sp] and 1 or 0
    else
      print("bad opcode " .. op)
      return -1
    end
  end
end

-- i = 0; s = 0
emit(self, 1, 0); emit(self, 3, 0)
emit(self, 1, 0); emit(self, 3, 1)
-- while (i < n)
local again = self.codelen
emit(self, 2, 0); emit(self, 2, 2); emit(self, 8, 0); emit(self, 9, -1)
local exit = self.codelen - 1
-- s += i * i mod 7
emit(self, 2, 1); emit(self, 2, 0); emit(self, 11, 0); emit(self, 6, 0)
emit(self, 1, 7); emit(self, 7, 0); emit(self, 4, 0); emit(self, 3, 1)
-- if (i mod 3 == 0) s -= 1
emit(self, 2, 0); emit(self, 1, 3); emit(self, 7, 0); emit(self, 1, 0); emit(self, 12, 0)
emit(self, 9, self.codelen + 10)
emit(self, 2, 1); emit(self, 1, 1); emit(self, 5, 0); emit(self, 3, 1)
-- i += 1
emit(self, 2, 0); emit(self, 1, 1); emit(self, 4, 0); emit(self, 3, 0)
emit(self, 10, again)
self.code[exit] = self.codelen
emit(self, 0, 0)
local total = 0
for i = 0, 2 do
  self.mem[2] = 40000 + i * 20000
  total = total + run(self, 0) + self.mem[1]
end
print(self.codelen .. " " .. total)
