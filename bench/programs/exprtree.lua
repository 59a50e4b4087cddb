-- Expression trees held in the tables of their nodes (op, left, right, value), built at random by a
-- recursive function and evaluated by another for x from 0 to 1: 40 trees, 600 points each.
local seed, nodes = 5, 0
local ex_op, ex_val, ex_left, ex_right = {}, {}, {}, {}

local function build(depth)
  seed = (seed * 16807) % 2147483647
  local o
  if depth <= 1 then o = seed % 2 else o = 2 + seed % 4 end
  local n = nodes
  nodes = nodes + 1
  ex_op[n] = o
  if o == 0 then
    ex_val[n] = (seed % 1000) / 1000
  elseif o >= 2 then
    ex_left[n] = build(depth - 1)
    ex_right[n] = build(depth - 1 - (seed % 2))
  end
  return n
end

local function eval(n, x)
  local o = ex_op[n]
  if o == 0 then return ex_val[n] end
  if o == 1 then return x end
  local a = eval(ex_left[n], x)
  local b = eval(ex_right[n], x)
  if o == 2 then return a + b
  elseif o == 3 then return a - b
  elseif o == 4 then return a * b
  end
  if a < b then return a end
  return b
end

local sum, count = 0, 0
for t = 0, 39 do
  local root = build(9)
  for p = 0, 599 do
    local x = p / 600
    sum = sum + eval(root, x)
    count = count + 1
  end
end
print(nodes .. " " .. count .. " " .. math.floor(sum * 1000))
