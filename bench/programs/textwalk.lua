local s = string.rep("the quick brown fox jumps over the lazy dog ", 2273)
s = string.sub(s, 1, 100000)
local n = #s
local vowels, spaces = 0, 0
for r = 1, 20 do
  for i = 1, n do
    local c = string.sub(s, i, i)
    if c == "a" or c == "e" or c == "i" or c == "o" or c == "u" then vowels = vowels + 1
    elseif c == " " then spaces = spaces + 1 end
  end
end
print(vowels .. " " .. spaces)
