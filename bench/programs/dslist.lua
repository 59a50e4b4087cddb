local s = 0
for r = 1, 12 do
  local l = {}
  for i = 0, 999999 do l[#l + 1] = i * 2 end
  for i = 0, 999999 do s = s + l[i + 1] end
  s = s + #l
end
print(s)
