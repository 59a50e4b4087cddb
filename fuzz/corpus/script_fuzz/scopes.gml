var l;
l = 1.00000000001 == 1;
global.k[3] = l;
while (l < 100) l *= 3;
do l -= 1 until (l <= 0)
x = (100003).k + obj.x;
