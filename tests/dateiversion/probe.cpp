// A program file without a version stamp.
int main()
{
    return 0;
}
