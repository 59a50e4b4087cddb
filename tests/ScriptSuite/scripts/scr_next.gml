global.counter += 1;
return global.counter;
