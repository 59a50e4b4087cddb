local s = "the quick brown fox jumps over the lazy dog"
local n = 0
for i = 0, 2999999 do
  local k = (i % 20) + 1
  local t = string.sub(s, k, k + 9)
  n = n + string.len(t) + (string.find(t, "o", 1, true) or 0)
end
print(n)
