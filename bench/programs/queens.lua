-- Queens on boards of 6 to 11 squares a side, twice: every placement found by a recursive search over an
-- object's arrays of taken columns and diagonals, checked with chains of `and`.
local function queens(self, row)
  if row == self.qn then return 1 end
  local found = 0
  for c = 0, self.qn - 1 do
    self.qtried = self.qtried + 1
    if self.qcol[c] == 0 and self.qup[row + c] == 0 and self.qdn[row - c + self.qn - 1] == 0 then
      self.qcol[c] = 1
      self.qup[row + c] = 1
      self.qdn[row - c + self.qn - 1] = 1
      found = found + queens(self, row + 1)
      self.qcol[c] = 0
      self.qup[row + c] = 0
      self.qdn[row - c + self.qn - 1] = 0
    end
  end
  return found
end

local self = {qcol = {}, qup = {}, qdn = {}}
local total, sizes = 0, ""
for r = 0, 1 do for n = 6, 11 do
  self.qn = n
  self.qtried = 0
  for c = 0, 2 * n - 1 do
    self.qcol[c], self.qup[c], self.qdn[c] = 0, 0, 0
  end
  local c = queens(self, 0)
  total = total + c + self.qtried
  sizes = sizes .. c .. " "
end end
print(sizes .. total)
