local function make(depth)
  if depth <= 0 then return { 0, 0 } end
  return { make(depth - 1), make(depth - 1) }
end

local function check(node)
  if type(node[1]) ~= "table" then return 1 end
  return 1 + check(node[1]) + check(node[2])
end

local mindepth, maxdepth = 4, 13
local out = "stretch " .. check(make(maxdepth + 1))
local longlived = make(maxdepth)
for d = mindepth, maxdepth, 2 do
  local iters = 2 ^ (maxdepth - d + mindepth)
  local c = 0
  for i = 1, iters do c = c + check(make(d)) end
  out = out .. " " .. c
end
out = out .. " long " .. check(longlived)
print(out)
