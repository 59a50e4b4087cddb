local s = "Hello World"
local n = 0
for i = 0, 2999999 do
  local k = (i % 11) + 1
  n = n + string.len(string.lower(s)) + string.byte(string.sub(s, k, k)) + string.find(s, "W", 1, true)
end
print(n)
