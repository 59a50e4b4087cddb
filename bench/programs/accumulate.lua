local acc = 0
for i = 0, 99999999 do acc = acc + i end
print(acc)
