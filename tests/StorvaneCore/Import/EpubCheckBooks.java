import com.adobe.epubcheck.tool.EpubChecker;

/**
 * Checks each book it is given with epubcheck, one after the other in this one Java machine, each exactly as
 * epubcheck's own command checks one book (a checker of its own, the same report). Epubcheck's command
 * takes one book only; a Java machine of its own for each book spent most of its time starting and compiling
 * the same checker again. Prints each book's name before its report; ends with 1 when any book failed.
 */
public class EpubCheckBooks {
    public static void main(String[] books) {
        int failed = 0;
        for (String book : books) {
            System.out.println("== " + book);
            if (new EpubChecker().run(new String[] {book}) != 0)
                ++failed;
        }
        System.exit(failed == 0 ? 0 : 1);
    }
}
