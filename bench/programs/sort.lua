local l = {}
for i = 0, 199999 do l[#l + 1] = (i * 7919) % 200003 end
table.sort(l)
print(l[1] + l[200000])
