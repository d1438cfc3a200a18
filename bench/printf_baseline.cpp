// The decoding as a user would first write it: scanf for the four numbers,
// the same arithmetic, printf for every row. The benchmarks time the tool
// against it. (Its figures are those of the C library's printf, which rounds
// ties to even rather than half away from zero, so its output may differ
// from the tool's in a last digit; it serves for timing only.)
#include <cstdio>

int main()
{
    int x = 0;
    int xLength = 0;
    int resultLength = 0;
    double p0 = 0.0;
    if (std::scanf("%d %d %d %lf", &x, &xLength, &resultLength, &p0) != 4) {
        return 1;
    }
    const double p[2] = {p0, 1.0 - p0};
    const double q[2] = {0.0, p0};
    const double F = static_cast<double>(x) / static_cast<double>(1 << xLength);
    std::printf("p(1): %lf\nq(0): %lf\nq(1): %lf\nF = %lf\n", p[1], 0.0, q[1], F);
    double low = 0.0;
    double width = 1.0;
    for (int step = 1; step <= resultLength; ++step) {
        const int symbol = low + width * q[1] >= F ? 0 : 1;
        low = low + width * q[symbol];
        width = width * p[symbol];
        std::printf("%2d   %d    %1.8lf    %1.8lf\n", step, symbol, low, width);
    }
    std::printf("Result: Length: %d; Bits:\n", resultLength);
    return 0;
}
