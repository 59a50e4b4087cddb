local l = {}
for i = 0, 999999 do l[#l + 1] = (i * 7919) % 1000003 end
table.sort(l)
print(l[1] + l[1000000])
