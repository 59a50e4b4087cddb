-- The particles of `particles` kept in an object's own arrays (self.px, self.py, self.pvx, self.pvy),
-- moved a frame at a time by a function that reads and writes them through self.
local function part_step(self, n, g)
  for i = 0, n - 1 do
    self.pvy[i] = self.pvy[i] + g
    local nx, ny = self.px[i] + self.pvx[i], self.py[i] + self.pvy[i]
    if nx < 0 then
      nx = -nx
      self.pvx[i] = -self.pvx[i]
      self.bounces = self.bounces + 1
    elseif nx >= 640 then
      nx = 1278 - nx
      self.pvx[i] = -self.pvx[i]
      self.bounces = self.bounces + 1
    end
    if ny < 0 then
      ny = -ny
      self.pvy[i] = -self.pvy[i]
      self.bounces = self.bounces + 1
    elseif ny >= 480 then
      ny = 958 - ny
      self.pvy[i] = 0.5 - self.pvy[i]
      self.bounces = self.bounces + 1
    end
    self.px[i] = nx
    self.py[i] = ny
  end
end

local self = {px = {}, py = {}, pvx = {}, pvy = {}}
local n, seed = 2500, 11
for i = 0, n - 1 do
  seed = (seed * 16807) % 2147483647
  self.px[i] = seed % 640
  seed = (seed * 16807) % 2147483647
  self.py[i] = seed % 480
  seed = (seed * 16807) % 2147483647
  self.pvx[i] = ((seed % 81) - 40) / 8
  seed = (seed * 16807) % 2147483647
  self.pvy[i] = ((seed % 81) - 40) / 8
end
self.bounces = 0
for t = 0, 1599 do part_step(self, n, 0.25) end
local sum = 0
for i = 0, n - 1 do sum = sum + self.px[i] + self.py[i] end
print(self.bounces .. " " .. math.floor(sum))
