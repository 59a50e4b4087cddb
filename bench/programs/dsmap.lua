local m = {}
for i = 0, 299999 do m["k" .. tostring(i)] = i end
local s = 0
for i = 0, 299999 do s = s + m["k" .. tostring(i)] end
print(s)
