local letters = "etaoinshrdlu"
local m = {}
local seed = 42
local w = ""
local words = 0
for i = 1, 1500000 do
  seed = (seed * 16807) % 2147483647
  local k = seed % 15
  if k >= 12 then
    if w ~= "" then
      m[w] = (m[w] or 0) + 1
      words = words + 1
      w = ""
    end
  else
    w = w .. string.sub(letters, k + 1, k + 1)
  end
end
local distinct, best = 0, 0
for _, count in pairs(m) do
  distinct = distinct + 1
  if count > best then best = count end
end
print(words .. " " .. distinct .. " " .. best)
