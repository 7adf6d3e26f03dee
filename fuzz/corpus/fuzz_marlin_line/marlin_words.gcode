N10 G1 X10.5 Y-3 E.4 F1200 *57 ; first move
G28 X Y
M117 Hello (world) ;note
T1
M104 T1 S200
G1 X1e999 Y-
