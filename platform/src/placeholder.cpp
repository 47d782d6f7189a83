// Keeps the library non-empty while the window manager is written.
namespace pm { int placeholder = 0; }
