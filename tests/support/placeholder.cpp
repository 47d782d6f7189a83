namespace testsupport { int placeholder = 0; }
