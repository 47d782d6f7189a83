namespace bpmcc { int placeholder = 0; }
