// The help compiler's source: panels, directives and blocks, then the inline
// markup of every block and title. Any source must give panels or errors,
// never a crash, a hang or undefined behaviour.
#include "diagnostics.h"
#include "inline_markup.h"
#include "source_reader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string source(reinterpret_cast<const char*>(data), size);
    hlpc::Diagnostics diagnostics("fuzz.hlps");
    const std::vector<hlpc::SourcePanel> panels = hlpc::ReadSource(source, diagnostics);
    for (const hlpc::SourcePanel& panel : panels) {
        for (const hlpc::SourceBlock& block : panel.blocks)
            (void)hlpc::ParseInline(block.text, diagnostics);
    }
    return 0;
}
