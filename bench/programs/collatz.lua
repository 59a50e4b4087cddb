local best = 0
for i = 1, 249999 do
  local n, len = i, 1
  while n ~= 1 do
    if n % 2 == 0 then n = n / 2 else n = 3 * n + 1 end
    len = len + 1
  end
  if len > best then best = len end
end
print(best)
