-- A game's loop: 1,000 slots of objects, each a row of an object's arrays, with a state (free,
-- appearing, active, dying) and a timer counting down; eight objects spawned a frame into free slots,
-- and each active one stepped by the function of its kind, held in an array. 2,000 frames.
local function sign(v)
  if v > 0 then return 1 elseif v < 0 then return -1 else return 0 end
end

local function walker(self, i, tx, ty)
  self.o_x[i] = self.o_x[i] + self.o_vx[i]
  if self.o_x[i] < 0 or self.o_x[i] > 640 then
    self.o_vx[i] = -self.o_vx[i]
    self.o_hp[i] = self.o_hp[i] - 1
  end
  self.o_timer[i] = self.o_timer[i] - 1
  if self.o_timer[i] <= 0 or self.o_hp[i] <= 0 then
    self.o_state[i] = 3
    self.o_timer[i] = 10
  end
  return 0
end

local function shooter(self, i, tx, ty)
  local hit = 0
  self.o_timer[i] = self.o_timer[i] - 1
  if self.o_timer[i] % 8 == 0 then
    self.shots = self.shots + 1
    if math.abs(self.o_x[i] - tx) < 64 and math.abs(self.o_y[i] - ty) < 240 then hit = 1 end
  end
  if self.o_timer[i] <= 0 then
    self.o_state[i] = 3
    self.o_timer[i] = 10
  end
  return hit
end

local function chaser(self, i, tx, ty)
  local hit = 0
  self.o_x[i] = self.o_x[i] + sign(tx - self.o_x[i]) * 2
  self.o_y[i] = self.o_y[i] + sign(ty - self.o_y[i]) * 2
  if math.abs(tx - self.o_x[i]) + math.abs(ty - self.o_y[i]) < 8 then
    hit = 1
    self.o_hp[i] = self.o_hp[i] - 1
  end
  self.o_timer[i] = self.o_timer[i] - 1
  if self.o_timer[i] <= 0 or self.o_hp[i] <= 0 then
    self.o_state[i] = 3
    self.o_timer[i] = 10
  end
  return hit
end

local self = {o_state = {}, o_timer = {}, o_kind = {}, o_x = {}, o_y = {}, o_vx = {}, o_hp = {}}
local slots = 1000
for i = 0, slots - 1 do
  self.o_state[i], self.o_timer[i], self.o_kind[i] = 0, 0, 0
  self.o_x[i], self.o_y[i], self.o_vx[i], self.o_hp[i] = 0, 0, 0, 0
end
self.kind_step = {[0] = walker, shooter, chaser}
self.score, self.shots = 0, 0
local seed, cursor, spawned, freed = 21, 0, 0, 0
for t = 0, 1999 do
  local tx, ty = (t * 7) % 640, (t * 3) % 480
  for s = 0, 7 do
    local tries = 0
    while self.o_state[cursor] ~= 0 and tries < slots do
      cursor = (cursor + 1) % slots
      tries = tries + 1
    end
    if tries < slots then
      seed = (seed * 16807) % 2147483647
      self.o_state[cursor] = 1
      self.o_timer[cursor] = 5 + seed % 10
      self.o_kind[cursor] = seed % 3
      self.o_x[cursor] = seed % 640
      self.o_y[cursor] = seed % 480
      self.o_vx[cursor] = (seed % 7) - 3
      self.o_hp[cursor] = 3
      spawned = spawned + 1
    end
  end
  for i = 0, slots - 1 do
    local state = self.o_state[i]
    if state == 0 then
      -- a free slot
    elseif state == 1 then
      self.o_timer[i] = self.o_timer[i] - 1
      if self.o_timer[i] <= 0 then
        self.o_state[i] = 2
        self.o_timer[i] = 60 + (i % 7) * 10
      end
    elseif state == 2 then
      local k = self.o_kind[i]
      self.score = self.score + self.kind_step[k](self, i, tx, ty)
    elseif state == 3 then
      self.o_timer[i] = self.o_timer[i] - 1
      if self.o_timer[i] <= 0 then
        self.o_state[i] = 0
        freed = freed + 1
      end
    end
  end
end
print(spawned .. " " .. freed .. " " .. self.score .. " " .. self.shots)
