-- Crafting: 64 players, each with an inventory in a table keyed by the item's name and a list of goals,
-- gather raw materials every turn and try to craft their goal, crafting its missing parts first (a
-- recipe is a list of part names and counts in a table of recipes); every 25 turns each gives its
-- surplus to a neighbour. What is made is counted in a table under "made:" and the item's name; 3,000
-- turns.
local raw = {"wood", "stone", "iron", "coal", "fiber", "gem"}
local recipes = {
  plank = {"wood", 2},
  rope = {"fiber", 3},
  brick = {"stone", 2, "coal", 1},
  steel = {"iron", 2, "coal", 2},
  tool = {"plank", 1, "steel", 1, "rope", 1},
  wall = {"brick", 4, "plank", 2},
  ring = {"steel", 1, "gem", 1},
  crown = {"ring", 2, "gem", 3, "steel", 2},
  hut = {"wall", 2, "tool", 1, "rope", 2},
}
local goods = {"plank", "rope", "brick", "steel", "tool", "wall", "ring", "crown", "hut"}
local stats = {}

-- How many of the item the inventory holds.
local function count(inv, name)
  return inv[name] or 0
end

local function give(inv, name, n)
  inv[name] = (inv[name] or 0) + n
end

local function take(inv, name, n)
  inv[name] = inv[name] - n
end

-- Whether the inventory holds every part of the recipe (names and counts).
local function ready(inv, l)
  for k = 1, #l, 2 do
    if count(inv, l[k]) < l[k + 1] then return false end
  end
  return true
end

-- Crafts one of the item from the inventory if it can, first trying to craft each missing part, down
-- to `depth` levels; whether it did.
local function try(inv, item, depth)
  local l = recipes[item]
  if not l then return false end
  if not ready(inv, l) then
    if depth <= 0 then return false end
    for k = 1, #l, 2 do
      local nm = l[k]
      if count(inv, nm) < l[k + 1] then try(inv, nm, depth - 1) end
    end
    if not ready(inv, l) then return false end
  end
  for k = 1, #l, 2 do take(inv, l[k], l[k + 1]) end
  give(inv, item, 1)
  give(stats, "made:" .. item, 1)
  return true
end

local np = 64
local seed = 13
local inv, goals, gi = {}, {}, {}
for p = 1, np do
  inv[p] = {}
  goals[p] = {}
  for k = 1, 3 do
    seed = (seed * 16807) % 2147483647
    goals[p][k] = goods[5 + seed % 5]
  end
  gi[p] = 1
end
local done = 0
for turn = 0, 2999 do
  for p = 1, np do
    seed = (seed * 16807) % 2147483647
    give(inv[p], raw[1 + seed % #raw], 1 + seed % 3)
    if try(inv[p], goals[p][gi[p]], 3) then
      done = done + 1
      gi[p] = gi[p] % #goals[p] + 1
    end
  end
  if turn % 25 == 24 then
    for p = 1, np do
      local q = p % np + 1
      for _, nm in ipairs(raw) do
        if count(inv[p], nm) > 8 then
          take(inv[p], nm, 4)
          give(inv[q], nm, 4)
        end
      end
    end
  end
end
local out = {tostring(done)}
for _, g in ipairs(goods) do out[#out + 1] = g .. "=" .. count(stats, "made:" .. g) end
local stock = 0
for p = 1, np do
  for _, nm in ipairs(raw) do stock = stock + count(inv[p], nm) end
  for k, g in ipairs(goods) do stock = stock + count(inv[p], g) * (k + 1) end
end
print(table.concat(out, " ") .. " " .. stock)
