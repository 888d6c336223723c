/* The probe of 32-bit execution: built for the other bitness (or for the 32-bit tree itself)
   and run once; a kernel that refuses it ("Exec format error") cannot run 32-bit programs. */
int main(void) {
    return 0;
}
