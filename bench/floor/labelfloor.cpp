// The floor of label output: the least a program must do to turn marking codes into
// a vector PDF of 58x40 labels. Each code is encoded by zint as a GS1 DataMatrix, the
// symbol is drawn as one rectangle per dark run of modules, five text lines are
// written in a built-in font, each page's content is deflated on its own, and all
// pages go to one file. The pages are made on as many threads as asked and written in
// order. The labels benchmark times it beside the program's own output.
//
// Usage: textorian_labelfloor <codes file> <threads> <output.pdf>
//   codes file: one code per line, "01" GTIN "21" serial GS "91" key GS "92" crypto

#include <zint.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kMm = 72.0 / 25.4;
constexpr double kWidth = 58 * kMm;
constexpr double kHeight = 40 * kMm;

void number(std::string& out, double v)
{
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.2f", v);
    out.append(buffer, size_t(n));
}

// Text in a PDF string: the three characters with a meaning escaped.
void pdfString(std::string& out, const std::string& text)
{
    out += '(';
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c >= 0x20 ? c : ' ';
    }
    out += ')';
}

// zint's bracketed GS1 form of a code: [01]…[21]…[91]…[92]….
std::string bracketed(const std::string& code)
{
    std::string out = "[01]" + code.substr(2, 14) + "[21]";
    size_t i = 18;
    while (i < code.size() && code[i] != '\x1d')
        out += code[i++];
    while (i < code.size()) {
        ++i; // the separator
        out += '[' + code.substr(i, 2) + ']';
        i += 2;
        while (i < code.size() && code[i] != '\x1d')
            out += code[i++];
    }
    return out;
}

// The deflated content of one label's page; empty when zint refuses the code.
std::string page(zint_symbol* symbol, const std::string& code)
{
    ZBarcode_Clear(symbol);
    symbol->symbology = BARCODE_DATAMATRIX;
    symbol->input_mode = GS1_MODE;
    symbol->option_3 = DM_SQUARE;
    symbol->output_options = GS1_GS_SEPARATOR;
    const std::string input = bracketed(code);
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(input.data()), int(input.size())) >= 5)
        return {};
    std::string content;
    content.reserve(8192);
    const double module = 22.0 * kMm / symbol->width;
    const double left = 3 * kMm;
    const double top = kHeight - 3 * kMm;
    content += "0 g\n";
    for (int row = 0; row < symbol->rows; ++row) {
        int col = 0;
        while (col < symbol->width) {
            const auto dark = [&](int c) { return (symbol->encoded_data[row][c >> 3] >> (c & 7)) & 1; };
            if (!dark(col)) {
                ++col;
                continue;
            }
            const int start = col;
            while (col < symbol->width && dark(col))
                ++col;
            number(content, left + start * module);
            content += ' ';
            number(content, top - (row + 1) * module);
            content += ' ';
            number(content, (col - start) * module);
            content += ' ';
            number(content, module);
            content += " re\n";
        }
    }
    content += "f\n";
    const std::string lines[5] = {code.substr(0, 16), code.substr(16, 15), "(91)" + code.substr(34, 4),
                                  "Obuv muzhskaya", "Rossiya"};
    for (int i = 0; i < 5; ++i) {
        content += "BT /F1 7 Tf ";
        number(content, 27 * kMm);
        content += ' ';
        number(content, top - 4 * kMm - i * 4 * kMm);
        content += " Td ";
        pdfString(content, lines[i]);
        content += " Tj ET\n";
    }
    uLongf size = compressBound(uLong(content.size()));
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                 reinterpret_cast<const Bytef*>(content.data()), uLong(content.size())) != Z_OK)
        return {};
    packed.resize(size);
    return packed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: textorian_labelfloor <codes file> <threads> <output.pdf>\n");
        return 2;
    }
    std::vector<std::string> codes;
    {
        std::ifstream in(argv[1], std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() > 18)
                codes.push_back(line);
        }
    }
    const int threads = std::max(1, std::atoi(argv[2]));
    std::vector<std::string> pages(codes.size());
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            zint_symbol* symbol = ZBarcode_Create();
            for (size_t i = size_t(t); i < codes.size(); i += size_t(threads))
                pages[i] = page(symbol, codes[i]);
            ZBarcode_Delete(symbol);
        });
    for (std::thread& w : workers)
        w.join();

    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out)
        return 1;
    std::vector<long> offsets;
    long at = 0;
    const auto write = [&](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), out);
        at += long(text.size());
    };
    const auto object = [&](const std::string& body) {
        offsets.push_back(at);
        write(std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n");
    };
    write("%PDF-1.4\n");
    object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    kids.reserve(pages.size() * 12);
    for (size_t i = 0; i < pages.size(); ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    object("<< /Type /Pages /Count " + std::to_string(pages.size()) + " /Kids [" + kids + "] >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    std::string box;
    number(box, kWidth);
    box += ' ';
    number(box, kHeight);
    int failed = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        failed += pages[i].empty();
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + box +
               "] /Resources << /Font << /F1 3 0 R >> >> " + "/Contents " + std::to_string(5 + 2 * i) +
               " 0 R >>");
        offsets.push_back(at);
        write(std::to_string(offsets.size()) + " 0 obj\n<< /Length " + std::to_string(pages[i].size()) +
              " /Filter /FlateDecode >>\nstream\n");
        write(pages[i]);
        write("\nendstream\nendobj\n");
    }
    const long xref = at;
    std::string table = "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    char entry[24];
    for (const long offset : offsets) {
        std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offset);
        table += entry;
    }
    write(table);
    write("trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n");
    std::fclose(out);
    if (failed) {
        std::fprintf(stderr, "textorian_labelfloor: %d codes not encoded\n", failed);
        return 1;
    }
    return 0;
}
