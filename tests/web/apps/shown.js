// What every app shows: the frame and the key script of the package tests, in
// a worker, set through each framework's own property binding.
export const Frame = 120;
export const Thread = 'worker';
export const Keys = 'enter@3-5,up+right@10-60,left@70,down@75-90';
