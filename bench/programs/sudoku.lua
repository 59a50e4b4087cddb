-- Sudoku: 50 boards with 70 cells picked to empty, every way to fill each counted (up to 500) by a
-- recursive search over arrays of the digits each row, column and box holds, checked with chains of `and`.
local cell, rowuse, coluse, boxuse = {}, {}, {}, {}
local found, tried = 0, 0

-- Counts the ways to fill the board's empty cells from cell pos on, stopping once found reaches cap.
local function sudoku(pos, cap)
  while pos < 81 do
    if cell[pos] ~= 0 then pos = pos + 1 else break end
  end
  if pos == 81 then
    found = found + 1
    return 0
  end
  local r = pos // 9
  local c = pos % 9
  local b = (r // 3) * 3 + c // 3
  for d = 1, 9 do
    tried = tried + 1
    if rowuse[r * 10 + d] == 0 and coluse[c * 10 + d] == 0 and boxuse[b * 10 + d] == 0 then
      rowuse[r * 10 + d] = 1
      coluse[c * 10 + d] = 1
      boxuse[b * 10 + d] = 1
      cell[pos] = d
      sudoku(pos + 1, cap)
      cell[pos] = 0
      rowuse[r * 10 + d] = 0
      coluse[c * 10 + d] = 0
      boxuse[b * 10 + d] = 0
      if found >= cap then return 0 end
    end
  end
  return 0
end

local seed, total, sums = 31, 0, ""
local perm = {}
for p = 0, 49 do
  -- A full board from the usual pattern, its digits shuffled.
  for i = 1, 9 do perm[i] = i end
  for i = 9, 2, -1 do
    seed = (seed * 16807) % 2147483647
    local j = 1 + seed % i
    perm[i], perm[j] = perm[j], perm[i]
  end
  for i = 0, 99 do rowuse[i], coluse[i], boxuse[i] = 0, 0, 0 end
  for i = 0, 80 do
    local r, c = i // 9, i % 9
    cell[i] = perm[1 + (r * 3 + r // 3 + c) % 9]
  end
  -- Emptied cells, then the digits of those left marked as taken.
  for i = 0, 69 do
    seed = (seed * 16807) % 2147483647
    cell[seed % 81] = 0
  end
  for i = 0, 80 do
    local d = cell[i]
    if d ~= 0 then
      local r, c = i // 9, i % 9
      rowuse[r * 10 + d] = 1
      coluse[c * 10 + d] = 1
      boxuse[((r // 3) * 3 + c // 3) * 10 + d] = 1
    end
  end
  found, tried = 0, 0
  sudoku(0, 500)
  total = total + tried
  sums = sums .. found .. " "
end
print(sums .. total)
