local n = 0
for _ = 1, 20000 do
  local k = 0
  while k < 1000 do
    k = k + 1
    n = n + 1
  end
  local j = 0
  repeat
    j = j + 1
    n = n + 2
  until j >= 1000
end
print(n)
