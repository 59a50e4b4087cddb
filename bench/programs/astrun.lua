-- A small interpreter: three programs held as syntax trees in the tables of their nodes (kind, and up
-- to three parts), run by a recursive function for statements and one for expressions, their
-- variables in a table: a sum of squares' remainders, the Collatz steps of 1 to 3,000 and the greatest
-- common divisors of 4,000 pairs.
local ast_op, ast_a, ast_b, ast_c = {}, {}, {}, {}
local ast_var = {}
local ast_n, ast_steps = 0, 0

local function node(op, a, b, c)
  local n = ast_n
  ast_n = ast_n + 1
  ast_op[n], ast_a[n], ast_b[n], ast_c[n] = op, a, b, c
  return n
end
local function num(v) return node(0, v, -1, -1) end
local function var(slot) return node(1, slot, -1, -1) end
local function op(o, a, b) return node(o, a, b, -1) end
local function set(slot, e) return node(8, slot, e, -1) end
local function seq(a, b) return node(9, a, b, -1) end

-- The value of expression node n: 0 a number, 1 a variable, else an operator on two parts.
local function eval(n)
  local o = ast_op[n]
  if o == 0 then return ast_a[n] end
  if o == 1 then return ast_var[ast_a[n]] end
  local l = eval(ast_a[n])
  local r = eval(ast_b[n])
  if o == 2 then return l + r
  elseif o == 3 then return l - r
  elseif o == 4 then return l * r
  elseif o == 5 then return l % r
  elseif o == 6 then return l // r
  elseif o == 7 then return l < r and 1 or 0
  elseif o == 12 then return l == r and 1 or 0
  elseif o == 13 then return l ~= r and 1 or 0
  end
  return 0
end

-- Runs statement node n: 8 sets a variable, 9 runs a sequence, 10 a while loop, 11 an if.
local function exec(n)
  ast_steps = ast_steps + 1
  local o = ast_op[n]
  if o == 8 then
    ast_var[ast_a[n]] = eval(ast_b[n])
  elseif o == 9 then
    while n >= 0 do
      exec(ast_a[n])
      n = ast_b[n]
    end
  elseif o == 10 then
    while eval(ast_a[n]) ~= 0 do exec(ast_b[n]) end
  elseif o == 11 then
    if eval(ast_a[n]) ~= 0 then exec(ast_b[n])
    elseif ast_c[n] >= 0 then exec(ast_c[n]) end
  end
end

-- Slots of the variables.
local i, s, k, x, t, a, b, c, g = 0, 1, 2, 3, 4, 5, 6, 7, 8
-- i = 0; s = 0; while (i < 20000) { s = s + i * i mod 7; i = i + 1; }
local body = seq(set(s, op(2, var(s), op(5, op(4, var(i), var(i)), num(7)))),
  seq(set(i, op(2, var(i), num(1))), -1))
local p1 = seq(set(i, num(0)), seq(set(s, num(0)),
  seq(node(10, op(7, var(i), num(20000)), body, -1), -1)))
-- k = 1; t = 0; while (k < 3000) { x = k; while (x != 1) { if (x mod 2 == 0) x = x div 2; else x = 3 * x + 1;
-- t = t + 1; } k = k + 1; }
local loop = seq(node(11, op(12, op(5, var(x), num(2)), num(0)),
  set(x, op(6, var(x), num(2))),
  set(x, op(2, op(4, num(3), var(x)), num(1)))),
  seq(set(t, op(2, var(t), num(1))), -1))
body = seq(set(x, var(k)), seq(node(10, op(13, var(x), num(1)), loop, -1),
  seq(set(k, op(2, var(k), num(1))), -1)))
local p2 = seq(set(k, num(1)), seq(set(t, num(0)),
  seq(node(10, op(7, var(k), num(3000)), body, -1), -1)))
-- i = 1; g = 0; while (i < 4000) { a = i * 7 + 3; b = i mod 97 + 11; while (b != 0) { c = a mod b; a = b; b = c; }
-- g = g + a; i = i + 1; }
loop = seq(set(c, op(5, var(a), var(b))), seq(set(a, var(b)),
  seq(set(b, var(c)), -1)))
body = seq(set(a, op(2, op(4, var(i), num(7)), num(3))),
  seq(set(b, op(2, op(5, var(i), num(97)), num(11))),
  seq(node(10, op(13, var(b), num(0)), loop, -1),
  seq(set(g, op(2, var(g), var(a))),
  seq(set(i, op(2, var(i), num(1))), -1)))))
local p3 = seq(set(i, num(1)), seq(set(g, num(0)),
  seq(node(10, op(7, var(i), num(4000)), body, -1), -1)))
exec(p1)
exec(p2)
exec(p3)
print(ast_n .. " " .. ast_var[s] .. " " .. ast_var[t] .. " " .. ast_var[g] .. " " .. ast_steps)
