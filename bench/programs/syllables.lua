-- Names for a game's characters: 1,000,000 words of two to four syllables, each built by `..` from an
-- array of syllables and counted in a table keyed by the word; the most frequent name and its count.
local syl = {[0] = "ka", "ri", "to", "men", "sa", "lo", "vi", "dor", "an", "el", "gra", "th"}
local nsyl = 12
local m = {}
local seed, letters = 77, 0
for i = 0, 999999 do
  seed = (seed * 16807) % 2147483647
  local parts = 2 + seed % 3
  local w = ""
  for s = 0, parts - 1 do
    seed = (seed * 16807) % 2147483647
    w = w .. syl[seed % nsyl]
  end
  letters = letters + #w
  m[w] = (m[w] or 0) + 1
end
-- The most frequent word, the first in order of the text where two tie.
local n, best, bestw = 0, 0, ""
for k, s in pairs(m) do
  n = n + 1
  if s > best or (s == best and k < bestw) then
    best = s
    bestw = k
  end
end
print(n .. " " .. letters .. " " .. bestw .. " " .. best)
