local a, b, c, d, e = 0, 0, 0, 0, 0
for i = 0, 9999999 do
  local k = i % 6
  if k == 0 then a = a + 1
  elseif k == 1 then b = b + 2
  elseif k == 2 or k == 3 then c = c + 1
  else d = d + 1 end
  if i % 3 == 0 then e = e + 1 elseif i % 3 == 1 then e = e - 1 else e = e + 2 end
end
print(a + b + c + d + e)
