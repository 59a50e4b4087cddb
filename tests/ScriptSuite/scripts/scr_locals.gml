var t;
t = argument0;
x = "script self";
return t + 1;
