local parts = {}
for i = 1, 2500 do parts[#parts + 1] = "the quick brown fox jumps over a lazy dog " end
local s = table.concat(parts)
local n = #s
local vowels, spaces, others = 0, 0, 0
for j = 1, 10 do
  for i = 1, n do
    local ch = string.sub(s, i, i)
    if ch == "a" or ch == "e" or ch == "i" or ch == "o" or ch == "u" then
      vowels = vowels + 1
    elseif ch == " " then
      spaces = spaces + 1
    else
      others = others + 1
    end
  end
end
print(vowels .. " " .. spaces .. " " .. others)
