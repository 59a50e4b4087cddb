-- A game's step: 1,000 entities, each updated through the behaviour function it holds, 1,500 steps.
local px, py, vx, vy = {}, {}, {}, {}

local function sign(v)
  if v > 0 then return 1 elseif v < 0 then return -1 else return 0 end
end

local function move(i, tx, ty)
  local nx, ny = px[i] + vx[i], py[i] + vy[i]
  if nx < 0 then nx = nx + 640 elseif nx >= 640 then nx = nx - 640 end
  if ny < 0 then ny = ny + 480 elseif ny >= 480 then ny = ny - 480 end
  px[i], py[i] = nx, ny
end

local function bounce(i, tx, ty)
  local nx, ny = px[i] + vx[i], py[i] + vy[i]
  if nx < 0 or nx >= 640 then
    vx[i] = -vx[i]
    nx = px[i]
  end
  if ny < 0 or ny >= 480 then
    vy[i] = -vy[i]
    ny = py[i]
  end
  px[i], py[i] = nx, ny
end

local function seek(i, tx, ty)
  local sx = vx[i] + sign(tx - px[i]) * 0.25
  local sy = vy[i] + sign(ty - py[i]) * 0.25
  if sx > 4 then sx = 4 elseif sx < -4 then sx = -4 end
  if sy > 4 then sy = 4 elseif sy < -4 then sy = -4 end
  vx[i], vy[i] = sx, sy
  px[i] = px[i] + sx
  py[i] = py[i] + sy
end

local n = 1000
local beh = {}
for i = 1, n do
  local j = i - 1
  px[i] = (j * 37) % 640
  py[i] = (j * 91) % 480
  vx[i] = ((j % 7) - 3) * 0.5
  vy[i] = ((j % 5) - 2) * 0.75
  local k = j % 3
  if k == 0 then beh[i] = move elseif k == 1 then beh[i] = bounce else beh[i] = seek end
end
for t = 0, 1499 do
  local tx, ty = (t * 7) % 640, (t * 3) % 480
  for i = 1, n do beh[i](i, tx, ty) end
end
local sum = 0
for i = 1, n do sum = sum + px[i] + py[i] end
print(math.floor(sum))
