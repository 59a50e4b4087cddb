x = 1;
globalvar x;
x = 2;
print(self.x, global.x, x);
