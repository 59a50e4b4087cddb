local function add3(a, b, c) return (a + b * c) % 1000003 end
local s = 0
for i = 0, 14999999 do s = add3(s, i, 3) end
print(s)
