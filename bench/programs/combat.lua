-- Turn-based combat: two parties of 8 fighters (rows of tables) trade blows for 80,000 rounds; the
-- damage of each blow comes from small functions called with several arguments (the weapon's base by
-- a chain of tests, armour, a critical roll, the level's scale).
local hp, lvl, weapon, armour = {}, {}, {}, {}

local function cb_base(w)
  if w == 0 then return 6 elseif w == 1 then return 9 elseif w == 2 then return 4 else return 12 end
end

local function cb_scale(l)
  return 1 + l * 0.1
end

local function cb_block(a, l)
  if a <= 0 then return 0 end
  return a * 0.5 + l * 0.05
end

local function cb_strike(w, l, a, roll)
  local base = cb_base(w) * cb_scale(l)
  if roll >= 90 then base = base * 2 end
  return math.max(1, base - cb_block(a, l))
end

local seed = 3
for f = 0, 15 do
  hp[f] = 100
  lvl[f] = 1 + f % 5
  weapon[f] = f % 4
  armour[f] = (f * 3) % 7
end
local kills, total = 0, 0
for r = 0, 79999 do
  for a = 0, 15 do
    if hp[a] > 0 then
      seed = (seed * 16807) % 2147483647
      local d = (a + 1 + seed % 7) % 16
      if (a < 8) == (d < 8) then d = (d + 8) % 16 end
      if hp[d] > 0 then
        local dmg = cb_strike(weapon[a], lvl[a], armour[d], seed % 100)
        hp[d] = hp[d] - dmg
        total = total + dmg
        if hp[d] <= 0 then
          kills = kills + 1
          hp[d] = 100 + lvl[d] * 10
          lvl[a] = math.min(lvl[a] + 1, 20)
        end
      end
    end
  end
end
local alive = 0
for f = 0, 15 do alive = alive + hp[f] end
print(kills .. " " .. math.floor(total) .. " " .. math.floor(alive))
