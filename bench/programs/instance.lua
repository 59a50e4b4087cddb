local self = {hp = 0, mp = 0}
local objects = {self}
for r = 0, 7999 do
  for _, o in ipairs(objects) do
    local other = self
    for i = 0, 999 do
      o.hp = o.hp + 1
      other.mp = other.mp + o.hp % 3
    end
  end
end
print(self.hp + self.mp)
