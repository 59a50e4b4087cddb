local function c0() return 1 end
local function c1(a) return a + 1 end
local function c2(a, b) return a - b end
local function c4(a, b, c, d) return a + b - c + d end
local s = 0
for i = 0, 4999999 do
  s = s + c0()
  s = c1(s)
  s = c2(s, 1)
  s = c4(s, i, i, 1)
end
print(s)
