G0 X1 (comment (nested) ; ) ; tail
(unclosed
G1 ZI-2 XA3
