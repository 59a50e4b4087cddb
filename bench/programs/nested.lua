local s = 0
for i = 0, 4999 do
  for j = 0, 4999 do s = s + (i * j + i + j) % 7 end
end
print(s)
