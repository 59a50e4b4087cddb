-- An event queue: 3,000 events (tables of time, kind, id) pushed into a binary heap held in a table
-- and popped in order, the order given by a comparison function held in a variable; 32 rounds.
local function ev_make(time, kind, id)
  return {time, kind, id}
end

local function ev_cmp(a, b)
  if a[1] ~= b[1] then return a[1] - b[1] end
  if a[2] ~= b[2] then return a[2] - b[2] end
  return a[3] - b[3]
end

local cmp = ev_cmp
local seed = 5
local ok, sum = 0, 0
local n = 3000
local heap = {}
for r = 0, 31 do
  local count = 0
  for i = 0, n - 1 do
    seed = (seed * 16807) % 2147483647
    heap[count] = ev_make(seed % 2000, i % 3, i)
    local j = count
    count = count + 1
    while j > 0 do
      local p = (j - 1) // 2
      if cmp(heap[j], heap[p]) >= 0 then break end
      heap[j], heap[p] = heap[p], heap[j]
      j = p
    end
  end
  local prev = heap[0]
  local order = 0
  while count > 0 do
    local ev = heap[0]
    if cmp(prev, ev) <= 0 then ok = ok + 1 end
    sum = sum + ev[3] * (order % 5)
    order = order + 1
    prev = ev
    count = count - 1
    heap[0] = heap[count]
    local j = 0
    while true do
      local c = 2 * j + 1
      if c >= count then break end
      if c + 1 < count and cmp(heap[c + 1], heap[c]) < 0 then c = c + 1 end
      if cmp(heap[c], heap[j]) >= 0 then break end
      heap[j], heap[c] = heap[c], heap[j]
      j = c
    end
  end
end
print(ok .. " " .. sum)
