-- A game's scoreboard: 400,000 rows, each a name joined from a first and a last name and a label
-- joined from the name, a separator and the score as text; the longest label kept, and each name
-- ordered against it with < and >.
local first = {[0] = "Ada", "Bram", "Cleo", "Dov", "Esme", "Finn", "Greta", "Hal"}
local last = {[0] = "Stone", "Marsh", "Vale", "Oakes", "Reed", "Thorne", "Wren", "Ashby"}
local seed, best, bestlen, before, after, total = 11, "", 0, 0, 0, 0
for i = 0, 399999 do
  seed = (seed * 16807) % 2147483647
  local name = first[seed % 8] .. " " .. last[(seed // 8) % 8]
  local label = name .. ": " .. tostring(seed % 1000)
  local n = #label
  total = total + n
  if n > bestlen then
    bestlen = n
    best = label
  end
  if name < best then
    before = before + 1
  elseif name > best then
    after = after + 1
  end
end
print(best .. " " .. total .. " " .. before .. " " .. after)
