-- Behaviour trees held in arrays of their nodes (kind, value, first child, next sibling), ticked by a
-- recursive function for 400 agents over 2000 ticks: selectors and sequences over conditions on an
-- agent's hunger, energy and distance and actions that change them.
local kind, value, first, next_ = {}, {}, {}, {}
local count = 0
local hunger, energy, dist, score = {}, {}, {}, {}

local function node(k, v, parent)
  local n = count
  count = count + 1
  kind[n], value[n], first[n], next_[n] = k, v, -1, -1
  if parent >= 0 then
    local c = first[parent]
    if c < 0 then
      first[parent] = n
    else
      while next_[c] >= 0 do c = next_[c] end
      next_[c] = n
    end
  end
  return n
end

-- 0 failed, 1 succeeded, 2 running. Kinds: 0 selector, 1 sequence, 2 inverter, 3 hunger above,
-- 4 energy below, 5 distance below, 6 action.
local function tick(nd, a)
  local k = kind[nd]
  if k <= 1 then
    local c = first[nd]
    while c >= 0 do
      local s = tick(c, a)
      if s ~= k then return s end
      c = next_[c]
    end
    return k
  end
  if k == 2 then
    local s = tick(first[nd], a)
    if s == 2 then return 2 end
    return 1 - s
  end
  local v = value[nd]
  if k == 3 then
    if hunger[a] > v then return 1 end
    return 0
  end
  if k == 4 then
    if energy[a] < v then return 1 end
    return 0
  end
  if k == 5 then
    if dist[a] < v then return 1 end
    return 0
  end
  if v == 0 then
    hunger[a] = hunger[a] - 30
    energy[a] = energy[a] - 1
    score[a] = score[a] + 1
    return 1
  elseif v == 1 then
    energy[a] = energy[a] + 9
    if energy[a] < 40 then return 2 end
    return 1
  elseif v == 2 then
    dist[a] = dist[a] - 3
    energy[a] = energy[a] - 2
    hunger[a] = hunger[a] + 1
    if dist[a] > 4 then return 2 end
    return 1
  elseif v == 3 then
    score[a] = score[a] + 3
    dist[a] = dist[a] + 7 + (a + score[a]) % 11
    hunger[a] = hunger[a] + 4
    return 1
  end
  dist[a] = dist[a] + (a * 7 + hunger[a]) % 5 - 2
  hunger[a] = hunger[a] + 3
  energy[a] = energy[a] - 1
  return 1
end

local root = node(0, 0, -1)
local n = node(1, 0, root)
node(3, 60, n)
node(6, 0, n)
n = node(1, 0, root)
node(4, 15, n)
node(6, 1, n)
n = node(1, 0, root)
local s = node(2, 0, n)
node(5, 2, s)
node(6, 2, n)
n = node(1, 0, root)
node(5, 3, n)
node(6, 3, n)
node(6, 4, root)
for a = 0, 399 do
  hunger[a] = (a * 13) % 50
  energy[a] = 30 + (a * 7) % 40
  dist[a] = 5 + a % 20
  score[a] = 0
end
local total = 0
for t = 0, 1999 do
  for a = 0, 399 do total = total + tick(root, a) end
end
s = 0
for a = 0, 399 do s = s + score[a] + hunger[a] + energy[a] + dist[a] end
print(count .. " " .. total .. " " .. s)
