-- Merge sort of an object's own arrays: 20,000 numbers sorted ten times, the function reads and
-- writes self.data and self.work.
local function imsort(self, lo, hi)
  if lo >= hi then return 0 end
  local mid = math.floor((lo + hi) / 2)
  imsort(self, lo, mid)
  imsort(self, mid + 1, hi)
  local i, j, k = lo, mid + 1, lo
  while i <= mid and j <= hi do
    if self.data[i] <= self.data[j] then
      self.work[k] = self.data[i]
      i = i + 1
    else
      self.work[k] = self.data[j]
      j = j + 1
    end
    k = k + 1
  end
  while i <= mid do
    self.work[k] = self.data[i]
    i = i + 1
    k = k + 1
  end
  while j <= hi do
    self.work[k] = self.data[j]
    j = j + 1
    k = k + 1
  end
  for k = lo, hi do self.data[k] = self.work[k] end
  return 0
end

local self = {data = {}, work = {}}
local n, seed, ok = 20000, 7, 0
for r = 0, 9 do
  for i = 0, n - 1 do
    seed = (seed * 16807) % 2147483647
    self.data[i] = seed % 100000
    self.work[i] = 0
  end
  imsort(self, 0, n - 1)
  for i = 1, n - 1 do if self.data[i - 1] <= self.data[i] then ok = ok + 1 end end
end
print(ok .. " " .. self.data[0] .. " " .. self.data[n - 1])
