-- A league table: 4,000 records (tables of team, points, id) held in the two rows of a 2-D table and
-- merge-sorted bottom-up from one row into the other, the order given by a comparison function held in
-- a variable; 32 rounds of new points.
local function rec_make(team, points, id)
  return {team, points, id}
end

local function rec_cmp(a, b)
  if a[1] ~= b[1] then return a[1] - b[1] end
  if a[2] ~= b[2] then return b[2] - a[2] end
  return a[3] - b[3]
end

local n = 4000
local cmp = rec_cmp
local seed = 11
local ok, sum = 0, 0
local buf = {{}, {}}
for r = 0, 31 do
  for i = 0, n - 1 do
    seed = (seed * 16807) % 2147483647
    buf[1][i] = rec_make(i % 12, seed % 500, i)
  end
  local src, dst = 1, 2
  local width = 1
  while width < n do
    for lo = 0, n - 1, 2 * width do
      local mid = math.min(lo + width, n)
      local hi = math.min(lo + 2 * width, n)
      local a, b, k = lo, mid, lo
      while a < mid and b < hi do
        if cmp(buf[src][b], buf[src][a]) < 0 then
          buf[dst][k] = buf[src][b]
          b = b + 1
        else
          buf[dst][k] = buf[src][a]
          a = a + 1
        end
        k = k + 1
      end
      while a < mid do
        buf[dst][k] = buf[src][a]
        a = a + 1
        k = k + 1
      end
      while b < hi do
        buf[dst][k] = buf[src][b]
        b = b + 1
        k = k + 1
      end
    end
    src, dst = 3 - src, 3 - dst
    width = width * 2
  end
  local prev = buf[src][0]
  for i = 1, n - 1 do
    local rec = buf[src][i]
    if cmp(prev, rec) <= 0 then ok = ok + 1 end
    sum = sum + rec[3] * (i % 7)
    prev = rec
  end
end
print(ok .. " " .. sum)
