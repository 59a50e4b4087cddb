local a = {}
for i = 0, 29999 do a[i] = i % 13 end
local s = 0
for r = 0, 799 do
  for i = 0, 29999 do
    s = s + a[i]
    a[i] = (a[i] + r) % 13
  end
end
print(s)
