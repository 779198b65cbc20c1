// cusinfo - prints what the libcusinfo.so beside it holds.
//
//   cusinfo          the record as text, then each field on its own line
//   cusinfo --raw    exactly the 49 record bytes
//   cusinfo --key    the hash key as 32 lower-case hex digits
//   cusinfo --help   usage
#include <CusInfo.h>

#include <cstdio>
#include <cstring>

namespace
{
const char* const s_pcUsage =
    "usage: cusinfo [--raw | --key | --help]\n"
    "  (no option)  print the customer-information record and its fields\n"
    "  --raw        write the 49 record bytes to standard output\n"
    "  --key        print the 16-byte hash key as 32 hex digits\n"
    "  --help       print this help\n";

// Prints bytes [iFrom, iFrom + iCount) of the record, in quotes if asked.
void PrintField(const char* pcName, const CUSIF_U8* pu8Record, int iFrom, int iCount, bool bQuoted)
{
    std::printf("  %-13s %s%.*s%s\n", pcName, bQuoted ? "\"" : "", iCount,
                reinterpret_cast<const char*>(pu8Record + iFrom), bQuoted ? "\"" : "");
}

int PrintRecord()
{
    CUSIF_U8 au8Record[49];
    CusInfo::GetInstance()->GetCustomerInfo(au8Record, sizeof(au8Record));
    std::printf("Customer information: %s\n", reinterpret_cast<const char*>(au8Record));
    PrintField("identifier 1:", au8Record, 0, 4, false);
    PrintField("identifier 2:", au8Record, 4, 4, false);
    PrintField("identifier 3:", au8Record, 8, 4, false);
    PrintField("zero field:", au8Record, 12, 4, false);
    PrintField("text field 5:", au8Record, 16, 8, true);
    PrintField("text field 6:", au8Record, 24, 8, true);
    PrintField("text field 7:", au8Record, 32, 8, true);
    PrintField("text field 8:", au8Record, 40, 8, true);
    std::printf("Hash key: 16 bytes, not shown (cusinfo --key prints it).\n");
    return 0;
}

int WriteRaw()
{
    CUSIF_U8 au8Record[49];
    CusInfo::GetInstance()->GetCustomerInfo(au8Record, sizeof(au8Record));
    return std::fwrite(au8Record, 1, sizeof(au8Record), stdout) == sizeof(au8Record) ? 0 : 1;
}

int PrintKey()
{
    CUSIF_U8 au8Key[16];
    CusInfo::GetInstance()->GetHashKey(au8Key, sizeof(au8Key));
    for (unsigned i = 0; i < sizeof(au8Key); ++i)
    {
        std::printf("%02x", au8Key[i]);
    }
    std::printf("\n");
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 1)
    {
        return PrintRecord();
    }
    if (argc == 2 && std::strcmp(argv[1], "--raw") == 0)
    {
        return WriteRaw();
    }
    if (argc == 2 && std::strcmp(argv[1], "--key") == 0)
    {
        return PrintKey();
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(s_pcUsage, stdout);
        return 0;
    }
    std::fputs(s_pcUsage, stderr);
    return 2;
}
