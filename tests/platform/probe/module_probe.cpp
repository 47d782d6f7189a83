// A module with nothing in it, for the tests of the module search: any
// loadable shared object will do, as long as it is not a second copy of the
// platform library, whose symbols would then exist twice in the process.
extern "C" __attribute__((visibility("default"))) int ModuleProbe()
{
    return 42;
}
