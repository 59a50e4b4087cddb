local l = {}
for i = 0, 999999 do l[#l + 1] = i * 2 end
local s = 0
for i = 0, 999999 do s = s + l[i + 1] end
s = s + #l
print(s)
