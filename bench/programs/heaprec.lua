-- A league of four divisions, each a row of the 2-D table league[div][place] holding its teams' records
-- (tables of team, points, goals for, goals against): every round each team gets a result, each
-- division is heap-sorted in place by the comparison function of the round (taken from a table of
-- functions), and the top two of each division swap with the bottom two of the one above; 40 rounds.
local function team(id)
  return {id, 0, 0, 0}
end

local function bytable(a, b)
  if a[2] ~= b[2] then return b[2] - a[2] end
  local ga, gb = a[3] - a[4], b[3] - b[4]
  if ga ~= gb then return gb - ga end
  return a[1] - b[1]
end

local function byattack(a, b)
  if a[3] ~= b[3] then return b[3] - a[3] end
  if a[4] ~= b[4] then return a[4] - b[4] end
  return a[1] - b[1]
end

local divs, n = 4, 1000
local seed = 23
local league = {}
for d = 0, divs - 1 do
  league[d] = {}
  for i = 0, n - 1 do league[d][i] = team(d * n + i) end
end
local cmps = {[0] = bytable, byattack}
local ok, sum, top = 0, 0, 0
for r = 0, 39 do
  local cmp = cmps[r % 2]
  for d = 0, divs - 1 do
    local row = league[d]
    -- This round's results.
    for i = 0, n - 1 do
      seed = (seed * 16807) % 2147483647
      local rec = row[i]
      rec[2] = rec[2] + seed % 4
      rec[3] = rec[3] + seed % 5
      rec[4] = rec[4] + (seed // 5) % 4
    end
    -- Heap sort: the first half of the loop builds the heap, the second takes its greatest off.
    local count = n
    local start = n // 2
    while count > 1 do
      local root
      if start > 0 then
        start = start - 1
        root = start
      else
        count = count - 1
        row[0], row[count] = row[count], row[0]
        root = 0
      end
      local last = count - 1
      while true do
        local child = 2 * root + 1
        if child > last then break end
        if child < last and cmp(row[child], row[child + 1]) < 0 then child = child + 1 end
        if cmp(row[root], row[child]) >= 0 then break end
        row[root], row[child] = row[child], row[root]
        root = child
      end
    end
    for i = 1, n - 1 do
      if cmp(row[i - 1], row[i]) <= 0 then ok = ok + 1 end
    end
    top = top + row[0][1]
  end
  -- Promotion and relegation.
  for d = 1, divs - 1 do
    for i = 0, 1 do
      league[d][i], league[d - 1][n - 1 - i] = league[d - 1][n - 1 - i], league[d][i]
    end
  end
end
for d = 0, divs - 1 do
  for i = 0, n - 1 do
    local rec = league[d][i]
    sum = sum + rec[1] * ((d * n + i) % 7) + rec[2]
  end
end
print(ok .. " " .. top .. " " .. sum)
