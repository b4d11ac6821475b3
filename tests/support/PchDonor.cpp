// The program the test programs' shared precompiled header is made for; it holds no test.
