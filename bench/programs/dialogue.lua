-- Dialogue boxes: 18,000 lines of a game's talk, each a template with its {name}, {item}, {place},
-- {count} and {price} filled in, wrapped at the spaces to 34 characters a line, each line framed and
-- padded to the box's width under a header with the speaker's name; the boxes' sizes and letters
-- counted.
local names = {"aria", "borin", "cale", "dessa", "emrys", "fenn", "gilda", "hale"}
local items = {"silver key", "healing draught", "old map", "iron sword", "lantern", "coil of rope"}
local places = {"the mill", "Greywater", "the north tower", "the crossroads", "the old well"}
local tpl = {
  "Well met, {name}. I hear you seek the {item}. It was last seen near {place}, or so the miller says.",
  "{name}! Bring me {count} of them and the {item} is yours, for {price} gold. Not a coin less.",
  "The road to {place} is long, {name}, and the wolves are hungry this winter. Take the {item}.",
  "I found {count} tracks by {place} this morning. Whoever took the {item} went that way, {name}.",
  "Ah, {name}. The {item}? I sold it for {price} gold to a stranger from {place}. Sorry, friend.",
  "Rest now, {name}. At dawn we ride for {place}, and the {item} comes with us.",
}

local function capital(s)
  return s:sub(1, 1):upper() .. s:sub(2)
end

-- The template with its tokens filled in (the price is a count and a quarter, in gold).
local function fill(t, name, item, place, count)
  local s = t:gsub("{name}", capital(name))
  s = s:gsub("{item}", item)
  s = s:gsub("{place}", place)
  s = s:gsub("{count}", tostring(count))
  s = s:gsub("{price}", string.format("%.2f", count * 1.25))
  return s
end

-- Splits the text at its spaces into lines of at most `width` characters, added to `lines`.
local function wrap(text, width, lines)
  local line = ""
  for word in text:gmatch("%S+") do
    if line == "" then
      line = word
    elseif #line + 1 + #word <= width then
      line = line .. " " .. word
    else
      lines[#lines + 1] = line
      line = word
    end
  end
  if line ~= "" then lines[#lines + 1] = line end
  return #lines
end

local function frame(line, width)
  return "| " .. line .. string.rep(" ", width - #line) .. " |"
end

-- The box's top, `width` characters wide, with the speaker's name in capitals.
local function header(name, width)
  local s = "+-[ " .. name:upper() .. " ]"
  return s .. string.rep("-", width - 1 - #s) .. "+"
end

-- How many times `sub` is in s.
local function count(s, sub)
  local n, p = 0, 1
  while true do
    local q = s:find(sub, p, true)
    if not q then return n end
    n = n + 1
    p = q + #sub
  end
end

local seed = 19
local total, rows, marks, heads = 0, 0, 0, 0
local head
for i = 0, 17999 do
  seed = (seed * 16807) % 2147483647
  local who = names[1 + seed % 8]
  local text = fill(tpl[1 + (seed // 8) % #tpl], who, items[1 + (seed // 64) % 6], places[1 + (seed // 512) % 5],
    2 + (seed // 4096) % 9)
  local lines = {}
  local n = wrap(text, 34, lines)
  head = header(who, 38)
  heads = heads + #head
  for k = 1, n do
    local row = frame(lines[k], 34)
    total = total + #row
    marks = marks + count(row, "e") + count(row, ",") * 2 + (row:find("the", 1, true) or 0)
  end
  rows = rows + n
end
print(rows .. " " .. total .. " " .. marks .. " " .. heads .. " " .. head)
