total = 0
step = 3
for i = 0, 9999999 do
  total = total + step
  if total > 1000 then total = total - 1000 end
end
print(total)
