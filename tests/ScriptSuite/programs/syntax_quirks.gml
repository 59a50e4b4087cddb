b = 2;
c = 2;
a = b = c;
print(a);
var p q, r;
p = 1;
q = 2;
r = 3;
print(p + q + r);
;;; x = 1;;;
print(x);
begin y = 5 end
print(y);
if x == 1 then print("then") else print("else");
while (x < 3) do x += 1;
print(x);
with (other) do print("with do", tag);
a := 5;
Var = 3;
globalvars = 4;
print(a, Var, globalvars);
print("a" + 'b', 1 // a comment
  + /* a block
  comment */ 2);
other.num = 4;
inst = 100001;
print(-inst.num, "-" + inst.tag);
